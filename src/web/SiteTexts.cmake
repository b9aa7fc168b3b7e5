# The page's English, made when the site is built: the Linguist files'
# translations as one JSON table, {context: {Chinese source: English}}. The
# desktop's Chinese texts are the page's source texts, so the page writes
# none of them again; its own texts are in translations/dipwb_web_en.ts.
#
#   dipwb_site_texts(TARGET FILE)  adds TARGET, which writes FILE (the site's
#                                  texts-en.json, copied in beside the module)
function(dipwb_site_texts target file)
  find_program(DIPWB_SITE_NODE NAMES node nodejs REQUIRED)
  set(ts_files ${PROJECT_SOURCE_DIR}/translations/dipwb_en.ts ${PROJECT_SOURCE_DIR}/translations/dipwb_web_en.ts)
  set(tool ${PROJECT_SOURCE_DIR}/src/web/tools/translations-json.mjs)
  add_custom_command(
    OUTPUT ${file}
    COMMAND ${DIPWB_SITE_NODE} ${tool} ${file} ${ts_files}
    DEPENDS ${tool} ${ts_files}
    COMMENT "Writing the page's English texts"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${file})
endfunction()
