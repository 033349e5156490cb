# Writes the glyph-name -> code point table of the Material Design Icons font from the
# SVG font the same package installs, so the names always match the bundled font.
# Usage: cmake -DSVG=<font.svg> -DOUT=<table.inc> -P IconGlyphs.cmake
file(READ "${SVG}" svg)
# Matches stop before the ";" of the entity: CMake lists are split at semicolons.
string(REGEX MATCHALL "glyph-name=\"[^\"]+\"[ \t\r\n]+unicode=\"&#x[0-9A-Fa-f]+" items "${svg}")
list(LENGTH items count)
if(count EQUAL 0)
  message(FATAL_ERROR "no glyphs found in ${SVG}")
endif()
set(body "// Generated from ${SVG}; do not edit.\n")
foreach(item IN LISTS items)
  string(REGEX REPLACE "glyph-name=\"([^\"]+)\"[^&]*&#x([0-9A-Fa-f]+)$" "{\"\\1\", 0x\\2}," line "${item}")
  string(APPEND body "${line}\n")
endforeach()
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
