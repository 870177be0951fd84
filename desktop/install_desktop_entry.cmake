# Run by `cmake --install`: writes the desktop entry with the absolute path
# of the starter under the prefix of this installation (which may be given
# only now, with --prefix).  Expects PELORIN_DESKTOP_TEMPLATE and
# PELORIN_BINDIR (relative to the prefix, or absolute).
include(${CMAKE_CURRENT_LIST_DIR}/installed_path.cmake)
pelorin_installed_path(bindir "${PELORIN_BINDIR}")
set(starter "${bindir}/pelorin")
# A quoted Exec argument: ", `, $ and \ take a backslash, which the string
# escapes of the file double; % is doubled for the field codes.
set(quoted "${starter}")
string(REPLACE "\\" "\\\\\\\\" quoted "${quoted}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" quoted "${quoted}")
endforeach()
string(REPLACE "%" "%%" quoted "${quoted}")
set(STARTER_EXEC "\"${quoted}\"")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/pelorin-setup.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${PELORIN_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
