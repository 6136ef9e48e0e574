# Writes the page as the browser gets it: web/index.html with the scripts it names by
# <script src="NAME"></script> (the page's own and the game's glue) written into it, so that
# they run as the document is parsed, with no request or wait of their own.
#
# GLUE names the script that is emscripten's glue: it is written as the body of the function
# corvalenGlue(Module), to be run once the page has the game's code compiled (the glue of the
# minimal runtime instantiates Module.wasm as it runs). The function stands in parentheses, so
# the browser compiles it with the page instead of skimming it then and parsing it again at
# the call.
#
#     cmake -DTEMPLATE=web/index.html -DSCRIPTS="page.js=FILE|corvalen.js=FILE" [-DGLUE=corvalen.js]
#           -DOUT=... -P InlinePage.cmake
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
  if(DEFINED GLUE AND name STREQUAL GLUE)
    # Its first statement, `var Module=Module;`, then keeps the Module it is given.
    string(REGEX MATCH "^var Module=Module;" declared "${script}")
    if(NOT declared)
      message(FATAL_ERROR "${file} does not begin with var Module=Module; as the minimal runtime's glue does")
    endif()
    set(script "var corvalenGlue = (function (Module) {\n${script}\n});")
  endif()
  string(REPLACE "${tag}" "<script>\n${script}\n</script>" page "${page}")
endforeach()
file(WRITE "${OUT}.part" "${page}")
file(RENAME "${OUT}.part" "${OUT}")
