# Run by `cmake --install`: the desktop entry (naming the installed program),
# the icons and the file types. Set before it runs: KELVO_INSTALL_TREE,
# KELVO_DESKTOP_DATADIR, KELVO_DESKTOP_SOURCE (install/share), KELVO_ICON_PNGS
# (the rendered icons, <size>x<size>/kelvo.png), KELVO_DESKTOP_WORK (a build folder).
set(_datadir "${KELVO_DESKTOP_DATADIR}")
if(_datadir STREQUAL "")
  # Desktops look in /usr/share and /usr/local/share, never below /opt.
  if(CMAKE_INSTALL_PREFIX MATCHES "^/opt(/|$)")
    set(_datadir /usr/share)
  else()
    set(_datadir "${CMAKE_INSTALL_PREFIX}/share")
  endif()
elseif(NOT IS_ABSOLUTE "${_datadir}")
  set(_datadir "${CMAKE_INSTALL_PREFIX}/${_datadir}")
endif()

set(KELVO_PROGRAM "${CMAKE_INSTALL_PREFIX}/${KELVO_INSTALL_TREE}/bin/Kelvo")
# A path with blanks is quoted, as the desktop entry's Exec key wants it.
if(KELVO_PROGRAM MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\\\\\" _quoted "${KELVO_PROGRAM}")
  string(REPLACE "\"" "\\\\\"" _quoted "${_quoted}")
  string(REPLACE "$" "\\\\$" _quoted "${_quoted}")
  string(REPLACE "`" "\\\\`" _quoted "${_quoted}")
  set(KELVO_PROGRAM "\"${_quoted}\"")
endif()
string(REPLACE "%" "%%" KELVO_PROGRAM "${KELVO_PROGRAM}")
set(_entry "${KELVO_DESKTOP_WORK}/kelvo.desktop")
configure_file("${KELVO_DESKTOP_SOURCE}/applications/kelvo.desktop.in" "${_entry}" @ONLY)

file(INSTALL "${_entry}" DESTINATION "${_datadir}/applications")
file(INSTALL "${KELVO_DESKTOP_SOURCE}/mime/packages/kelvo.xml" DESTINATION "${_datadir}/mime/packages")
file(INSTALL "${KELVO_DESKTOP_SOURCE}/icons/kelvo.svg" DESTINATION "${_datadir}/icons/hicolor/scalable/apps")
file(GLOB _sizes RELATIVE "${KELVO_ICON_PNGS}" "${KELVO_ICON_PNGS}/*x*")
foreach(_size IN LISTS _sizes)
  file(INSTALL "${KELVO_ICON_PNGS}/${_size}/kelvo.png" DESTINATION "${_datadir}/icons/hicolor/${_size}/apps")
endforeach()
