#pragma once

#include <string>
#include <string_view>

namespace corvellan::zip {

/// A name in the DOS code page that ZIP assumes when an archive does not flag its names as UTF-8.
std::string cp437ToUtf8(std::string_view text);

} // namespace corvellan::zip
