# Lays out the installation data in the staged tree kelvo/{bin,config,help,data,update}.
# Files the user changes while using the program (the configuration with the
# applicant details, the address book, the data files) are copied only when
# missing, so rebuilding never throws away what the user saved.
set(USER_FILES "config/config.ini" "bin/send.ini" "update/update.ini")
set(USER_FOLDERS "data")

function(stage_tree from)
  file(GLOB_RECURSE files RELATIVE ${from} ${from}/bin/* ${from}/config/* ${from}/help/* ${from}/data/* ${from}/update/*)
  foreach(rel ${files})
    set(target ${STAGE_DIR}/${rel})
    string(REGEX MATCH "^[^/]+" top "${rel}")
    list(FIND USER_FILES "${rel}" user_file)
    list(FIND USER_FOLDERS "${top}" user_folder)
    if(EXISTS ${target} AND (NOT user_file EQUAL -1 OR NOT user_folder EQUAL -1))
      continue()
    endif()
    get_filename_component(dir ${target} DIRECTORY)
    file(COPY ${from}/${rel} DESTINATION ${dir})
  endforeach()
endfunction()

foreach(d bin config help data update)
  file(MAKE_DIRECTORY ${STAGE_DIR}/${d})
endforeach()
if(EXISTS ${SOURCE_DIR}/install)
  stage_tree(${SOURCE_DIR}/install)
endif()
# What the form maker generated: config/<kind>/... and the sample data files.
if(EXISTS ${FORMS_OUT})
  stage_tree(${FORMS_OUT})
endif()
# The manual's pictures of the windows and its compiled form (tools/help).
if(DEFINED HELP_OUT AND EXISTS ${HELP_OUT})
  stage_tree(${HELP_OUT})
endif()
