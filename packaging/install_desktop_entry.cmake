# Installs the desktop entry with its Exec naming the installed glomix command
# by its full path, so the entry starts the game whether or not that folder
# is on the PATH (~/.local/bin need not be; /usr/games is not for every user).
# Set before this runs: GLOMIX_DESKTOP_ENTRY (source file), GLOMIX_BINDIR,
# GLOMIX_STAGE (a build folder to write the entry in first).
cmake_policy(PUSH)
cmake_policy(VERSION 3.20)
set(command "${CMAKE_INSTALL_PREFIX}/${GLOMIX_BINDIR}/glomix")
# Desktop entry quoting: a path with a reserved character goes in double
# quotes, where " ` $ and \ take a backslash; then the value's own escaping
# doubles every backslash, and a % is written %%.
if(command MATCHES "[] \t\n\"'\\\\<>~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" command "${command}")
  string(REPLACE "\"" "\\\"" command "${command}")
  string(REPLACE "`" "\\`" command "${command}")
  string(REPLACE "$" "\\$" command "${command}")
  set(command "\"${command}\"")
  string(REPLACE "\\" "\\\\" command "${command}")
endif()
string(REPLACE "%" "%%" command "${command}")
file(READ "${GLOMIX_DESKTOP_ENTRY}" entry)
string(REGEX MATCH "\nExec=[^\n]*" exec_line "${entry}")
string(REPLACE "${exec_line}" "\nExec=${command}" entry "${entry}")
file(MAKE_DIRECTORY "${GLOMIX_STAGE}")
file(WRITE "${GLOMIX_STAGE}/glomix.desktop" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${GLOMIX_STAGE}/glomix.desktop")
cmake_policy(POP)
