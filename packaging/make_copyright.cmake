# Writes the package's copyright file in the machine-readable Debian format
# from LICENSE: its "Copyright (c) YEAR HOLDER" line gives the copyright, the
# text after it the license paragraph (Debian calls the MIT license "Expat").
# cmake -DLICENSE=LICENSE -DOUT=copyright -P make_copyright.cmake
cmake_minimum_required(VERSION 3.20)
file(READ "${LICENSE}" text)
if(NOT text MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "${LICENSE}: no 'Copyright (c) ...' line followed by the license text")
endif()
set(holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" body)
# Every line indented by one space; an empty line becomes " .".
string(REPLACE "\n" "\n " body " ${body}")
string(REGEX REPLACE "\n \n" "\n .\n" body "${body}")
string(REGEX REPLACE "\n \n" "\n .\n" body "${body}")
file(WRITE "${OUT}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Glomix
Upstream-Contact: The Glomix developers

Files: *
Copyright: ${holder}
License: Expat
${body}
Comment: The MIT license. It covers the whole game: code, pictures, sounds
 and texts.
")
