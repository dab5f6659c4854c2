#pragma once
// The plugin's file formats: the one of its 2.x releases of 2014 (servers 1.7 and 1.8), which the
// program has always written, and the one today's plugin (5.x, servers from 1.20 on; 4.x reads it
// too) reads. Each editor's file module holds the texts of both; the readers recognise either.

#include "core/text.h"

#include <string_view>
#include <vector>

namespace mmg {

enum class PluginFormat { Legacy, Modern };

// The format as the user knows it, by the plugin's version and its servers (UTF-8): the item of
// the window's combo, and the name in every message about a file's format.
constexpr std::string_view PluginFormatLabel(PluginFormat format) {
    return format == PluginFormat::Modern ? "5.x（1.20 起的服务器）" : "2.x（1.7/1.8 服务器）";
}

// What a writer of today's format could not turn into today's names or lines and wrote as the
// form holds it, one text (GBK) each, for the message after the write.
using Unconverted = std::vector<Text>;

} // namespace mmg
