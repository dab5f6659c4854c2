# The Windows program carries an application manifest (resource type RT_MANIFEST = 24, ID 1) that
# declares it aware of long paths. Run by CTest:
#   cmake -DEXE=<mobforge.exe> -DOBJDUMP=<x86_64-w64-mingw32-objdump> -P windows_manifest.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed: ${result}")
endif()
# objdump indents the resource tree by level: type, then name.
string(REGEX MATCH "\n[0-9a-f]+   Entry: ID: 0x000018[^\n]*\n[^\n]*Name Table[^\n]*\n[0-9a-f]+     Entry: ID: 0x000001,"
       manifest "${dump}")
if(NOT manifest)
  message(FATAL_ERROR "${EXE} has no resource of type RT_MANIFEST and ID 1")
endif()
file(STRINGS "${EXE}" aware REGEX
     "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>")
if(NOT aware)
  message(FATAL_ERROR "the manifest of ${EXE} does not declare longPathAware true")
endif()
