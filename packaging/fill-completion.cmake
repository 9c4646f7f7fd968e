# cmake -DPACKAGE=platterkin.xml -DIN=template -DOUT=script -P fill-completion.cmake
# Puts the extensions of the MIME package's globs into the completion script, as an extended
# glob pattern: *.@(dsk|dsk.gz|...).
file(READ ${PACKAGE} xml)
string(REGEX MATCHALL "pattern=\"\\*\\.[^\"]+\"" globs "${xml}")
set(extensions)
foreach(glob ${globs})
  string(REGEX REPLACE "^pattern=\"\\*\\.([^\"]+)\"$" "\\1" extension "${glob}")
  list(APPEND extensions ${extension})
endforeach()
if(NOT extensions)
  message(FATAL_ERROR "no globs in ${PACKAGE}")
endif()
list(JOIN extensions "|" alternatives)
set(IMAGE_EXTGLOB "*.@(${alternatives})")
configure_file(${IN} ${OUT} @ONLY)
