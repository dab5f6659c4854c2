/*
 * Turns a failure to read a file or folder into a Chinese phrase in GBK. ReasonOfSystemError
 * searches a fixed table of portable error conditions and falls back to the code's number, while
 * the other two functions return fixed sentences. The texts are written in UTF-8 and pass through
 * Gbk() on the way out.
 */
#include "check/system_reasons.h"

#include "core/gbk.h"

#include <string>
#include <string_view>

namespace mmg::check {

namespace {

struct SystemReason {
    std::errc error;
    std::string_view reason; // UTF-8
};

constexpr SystemReason kSystemReasons[] = {
    {std::errc::no_such_file_or_directory, "它不存在（也许刚被删除或改名）"},
    {std::errc::permission_denied, "没有读取它的权限"},
    {std::errc::operation_not_permitted, "没有读取它的权限"},
    {std::errc::too_many_symbolic_link_levels, "路径上的符号链接层次太多（也许链接成了环）"},
    {std::errc::filename_too_long, "路径太长"},
    {std::errc::not_a_directory, "路径上有一部分不是文件夹"},
    {std::errc::is_a_directory, "这是一个文件夹，不是文件"},
    {std::errc::not_enough_memory, "内存不足"},
    {std::errc::io_error, "读取时发生输入输出错误"},
    {std::errc::too_many_files_open, "同时打开的文件太多"},
    {std::errc::too_many_files_open_in_system, "系统中同时打开的文件太多"},
    {std::errc::no_such_device, "设备不存在"},
    {std::errc::no_such_device_or_address, "设备不存在"},
    {std::errc::resource_unavailable_try_again, "暂时无法读取，请稍后再试"},
    {std::errc::interrupted, "读取被打断，请再检查一次"},
    // Windows: a program that opened it shares no reading.
    {std::errc::device_or_resource_busy, "另一个程序正在使用它"},
};

} // namespace

Text ReasonOfSystemError(const std::error_code& error) {
    // The comparison is by error condition, not raw number, so a Windows code that the library
    // maps to a std::errc finds the same row as the POSIX one.
    for (const SystemReason& r : kSystemReasons)
        if (error == r.error) return Gbk(r.reason);
    return Gbk("系统的错误码是 ") + std::to_string(error.value());
}

Text NotPluginFolderReason() {
    return Gbk("里面没有 Mobs、Items、RandomSpawns、Skills、DropTables 或 Packs 文件夹，不是插件文件夹"
               "（请给出插件文件夹本身，例如 plugins/MythicMobs）");
}

Text LinkNotFollowedReason() {
    return Gbk("路上有别的用户建立的链接，指向不属于这个用户的文件夹：检查不跟随这种链接"
               "（以免替别人读到他读不到的文件）");
}

} // namespace mmg::check
