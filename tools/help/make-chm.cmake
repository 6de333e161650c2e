# Compiles Kelvo.chm from the manual's HTML pages and pictures.
#   cmake -DCHMCMD=<chmcmd> -DPAGES=<install/help> -DIMAGES=<pictures> -DWORK=<folder> -DOUT=<Kelvo.chm> -P make-chm.cmake
# The contents follow the entries of help.ini in order; every text stays in
# the pages' own code page (GB2312, code page 936), which is what a Chinese
# CHM viewer expects.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/images)
file(GLOB pages RELATIVE ${PAGES} ${PAGES}/*.html ${PAGES}/*.css)
foreach(page ${pages})
  file(COPY ${PAGES}/${page} DESTINATION ${WORK})
endforeach()
file(GLOB pictures RELATIVE ${IMAGES} ${IMAGES}/*.png)
foreach(picture ${pictures})
  file(COPY ${IMAGES}/${picture} DESTINATION ${WORK}/images)
endforeach()

# help.ini: caption<N> and path<N> of section [help]. Read as bytes and
# matched key by key (file(STRINGS) would drop the GB2312 bytes, and a list
# would split a caption at ";").
file(READ ${PAGES}/help.ini ini)
set(ini "\n${ini}")
set(count 0)
if(ini MATCHES "\ncount=([0-9]+)")
  set(count ${CMAKE_MATCH_1})
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "make-chm: help.ini lists no pages")
endif()
foreach(n RANGE 1 ${count})
  if(ini MATCHES "\ncaption${n}=([^\r\n]*)")
    set(caption_${n} "${CMAKE_MATCH_1}")
  endif()
  if(ini MATCHES "\npath${n}=([^\r\n]*)")
    set(path_${n} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(toc "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head><body>\n<ul>\n")
set(first "")
foreach(n RANGE 1 ${count})
  if(NOT DEFINED path_${n})
    continue()
  endif()
  string(STRIP "${path_${n}}" path)
  # As the Help menu does: a listed page that is not there has no entry.
  if(path STREQUAL "" OR NOT EXISTS ${PAGES}/${path})
    continue()
  endif()
  string(STRIP "${caption_${n}}" caption)
  if(caption STREQUAL "")
    get_filename_component(caption "${path}" NAME)
  endif()
  if(first STREQUAL "")
    set(first ${path})
  endif()
  string(APPEND toc "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"${caption}\"><param name=\"Local\" value=\"${path}\"></object>\n")
endforeach()
string(APPEND toc "</ul>\n</body></html>\n")
file(WRITE ${WORK}/Kelvo.hhc "${toc}")

set(files "")
foreach(page ${pages})
  string(APPEND files "${page}\n")
endforeach()
foreach(picture ${pictures})
  string(APPEND files "images/${picture}\n")
endforeach()
# The viewer's title: the first page's own, in its own code page.
set(title "Kelvo")
file(READ ${PAGES}/${first} first_page)
if(first_page MATCHES "<title>([^<]*)</title>")
  set(title "${CMAKE_MATCH_1}")
endif()
get_filename_component(chm_name ${OUT} NAME)
file(WRITE ${WORK}/Kelvo.hhp "[OPTIONS]
Compatibility=1.1 or later
Compiled file=${chm_name}
Contents file=Kelvo.hhc
Default topic=${first}
Display compile progress=No
Language=0x804
Title=${title}

[FILES]
${files}")

execute_process(COMMAND ${CHMCMD} --no-html-scan Kelvo.hhp
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/${chm_name})
  message(FATAL_ERROR "make-chm: chmcmd failed:\n${output}")
endif()
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
file(COPY_FILE ${WORK}/${chm_name} ${OUT})
