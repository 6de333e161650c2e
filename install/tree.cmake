# The installation tree's own files, for `cmake --install` and for the tree
# staged in the build (kelvo/), which the `stage` target makes by installing
# the "staged" component into the build folder:
# - install/{bin,config,help,data,update} as they stand in the source, so that
#   what a developer's runs wrote into the staged tree (settings, log,
#   applicant details, saved files, downloads) never ships;
# - what the build's makers made: the form kinds and samples (forms-out), the
#   manual (help-out);
# - the files the user changes while using the program (the configuration
#   with the applicant details, the address book, the data files) by
#   install/user-files.cmake: the staged tree gets only those it lacks.
# The programs are built into the staged tree; install/CMakeLists.txt installs
# them and what only an installation needs (component "installation").
set(KELVO_USER_FILES config/config.ini bin/send.ini update/update.ini)
set(_user_files_regex "/install/(config/config\\.ini|bin/send\\.ini|update/update\\.ini)$")
foreach(_folder bin config help update)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/install/${_folder} DESTINATION ${KELVO_INSTALL_TREE}
          COMPONENT staged OPTIONAL REGEX "${_user_files_regex}" EXCLUDE)
endforeach()
set(_made ${KELVO_FORMS_OUT_DIR}/config)
if(KELVO_HELP_OUT_DIR)
  list(APPEND _made ${KELVO_HELP_OUT_DIR}/help)
endif()
install(DIRECTORY ${_made} DESTINATION ${KELVO_INSTALL_TREE}
        COMPONENT staged OPTIONAL USE_SOURCE_PERMISSIONS PATTERN "*.stamp" EXCLUDE)
install(CODE "
  set(KELVO_INSTALL_TREE \"${KELVO_INSTALL_TREE}\")
  set(KELVO_USER_FILES_FROM \"${CMAKE_SOURCE_DIR}/install\")
  set(KELVO_USER_FILES \"${KELVO_USER_FILES}\")
  set(KELVO_DATA_FROM \"${CMAKE_SOURCE_DIR}/install/data;${KELVO_FORMS_OUT_DIR}/data\")
" COMPONENT staged)
install(SCRIPT ${CMAKE_SOURCE_DIR}/install/user-files.cmake COMPONENT staged)

add_custom_target(stage ALL
  COMMAND ${CMAKE_COMMAND} -E env KELVO_STAGING=1
          ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${CMAKE_BINARY_DIR} --component staged
  COMMENT "Staging the installation tree in ${KELVO_STAGE_DIR}"
  VERBATIM)
