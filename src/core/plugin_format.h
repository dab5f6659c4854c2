#pragma once
// The plugin's file formats: the one of its 2.x releases of 2014 (servers 1.7 and 1.8), which the
// program has always written, and the one today's plugin (5.x, servers from 1.20 on; 4.x reads it
// too) reads. Each editor's file module holds the texts of both; the readers recognise either.

#include "core/text.h"

#include <vector>

namespace mmg {

enum class PluginFormat { Legacy, Modern };

// What a writer of today's format could not turn into today's names or lines and wrote as the
// form holds it, one text (GBK) each, for the message after the write.
using Unconverted = std::vector<Text>;

} // namespace mmg
