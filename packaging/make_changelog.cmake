# Writes the package's changelog: packaging/changelog with the maintainer
# filled in. Stops when its newest entry is not the version being built.
# cmake -DIN=changelog -DOUT=file -DMAINTAINER="Name <address>" -DVERSION=x.y.z -P make_changelog.cmake
cmake_minimum_required(VERSION 3.20)
file(READ "${IN}" text)
if(NOT text MATCHES "^glomix \\(([^)]+)\\)")
  message(FATAL_ERROR "${IN}: the first line is no changelog entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${IN}: the newest entry is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()
string(REPLACE "@MAINTAINER@" "${MAINTAINER}" text "${text}")
file(WRITE "${OUT}" "${text}")
