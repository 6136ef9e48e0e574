# Writes the page as the browser gets it: web/index.html with the scripts it names by
# <script src="NAME"></script> (the page's own and the game's glue) written into it, so that
# they run as the document is parsed, with no request or wait of their own.
#
#     cmake -DTEMPLATE=web/index.html -DSCRIPTS="page.js=FILE|corvalen.js=FILE" -DOUT=... -P InlinePage.cmake
file(READ "${TEMPLATE}" page)
string(REPLACE "|" ";" scripts "${SCRIPTS}")
foreach(entry ${scripts})
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} name)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${entry}" ${from} -1 file)
  set(tag "<script src=\"${name}\"></script>")
  string(FIND "${page}" "${tag}" where)
  if(where LESS 0)
    message(FATAL_ERROR "${TEMPLATE} has no ${tag}")
  endif()
  file(READ "${file}" script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing LESS 0)
    message(FATAL_ERROR "${file} holds </script and cannot stand inside the page")
  endif()
  string(REPLACE "${tag}" "<script>\n${script}\n</script>" page "${page}")
endforeach()
file(WRITE "${OUT}.part" "${page}")
file(RENAME "${OUT}.part" "${OUT}")
