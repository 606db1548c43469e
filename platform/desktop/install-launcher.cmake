# Run by `cmake --install`: writes the launcher with the installed game's own path, so it starts
# the game from any prefix, whether or not that prefix's bin is on PATH.
# In: PAWVELLA_LAUNCHER_TEMPLATE (the .desktop.in), PAWVELLA_LAUNCHER_BUILT (where to write it).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
if(prefix MATCHES "[\n\r]")
  message(FATAL_ERROR "a launcher cannot name a prefix with a line break in it: ${prefix}")
endif()
set(exec "${prefix}/bin/pawvella")
# Quoted as a desktop entry's Exec wants it: inside the quotes \ " ` $ take a backslash, then the
# value as a whole is a desktop-file string, where every backslash is written twice; % is %%.
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(PAWVELLA_EXEC "\"${exec}\"")
configure_file("${PAWVELLA_LAUNCHER_TEMPLATE}" "${PAWVELLA_LAUNCHER_BUILT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${PAWVELLA_LAUNCHER_BUILT}")
