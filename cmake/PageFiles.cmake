# The page and everything it loads are staged under build/page with their served paths,
# then compiled into the executable. The page tests serve the same staged tree.
set(ONDIRA_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
set(ONDIRA_NODE_MODULES "${CMAKE_SOURCE_DIR}/node_modules")
set(ONDIRA_FONT_DIR "/usr/share/fonts/truetype/jetbrains-mono")

set(ONDIRA_STAGED_PAGE_FILES "")

# A page file is copied as it is, or with SUBSTITUTE, with the build's @VARIABLES@ filled in.
function(ondira_stage_page_file source served_path)
    if(NOT EXISTS "${source}")
        message(FATAL_ERROR "Page file ${source} is missing: run the setup step (npm ci, apt-get) first")
    endif()
    if(ARGV2 STREQUAL "SUBSTITUTE")
        configure_file("${source}" "${ONDIRA_PAGE_DIR}/${served_path}" @ONLY)
    else()
        configure_file("${source}" "${ONDIRA_PAGE_DIR}/${served_path}" COPYONLY)
    endif()
    list(APPEND ONDIRA_STAGED_PAGE_FILES "${ONDIRA_PAGE_DIR}/${served_path}")
    set(ONDIRA_STAGED_PAGE_FILES "${ONDIRA_STAGED_PAGE_FILES}" PARENT_SCOPE)
endfunction()

ondira_stage_page_file("${CMAKE_SOURCE_DIR}/assets/index.html" "index.html" SUBSTITUTE)
ondira_stage_page_file("${CMAKE_SOURCE_DIR}/assets/main.js" "main.js")
ondira_stage_page_file("${CMAKE_SOURCE_DIR}/ui/board/styles.css" "styles.css")
ondira_stage_page_file("${CMAKE_SOURCE_DIR}/ui/help/help.html" "help.html")
ondira_stage_page_file("${CMAKE_SOURCE_DIR}/ui/help/help.css" "help.css")
ondira_stage_page_file("${CMAKE_SOURCE_DIR}/assets/img/nome.png" "assets/img/nome.png")

file(GLOB_RECURSE ONDIRA_PAGE_MODULES CONFIGURE_DEPENDS
    RELATIVE "${CMAKE_SOURCE_DIR}"
    "${CMAKE_SOURCE_DIR}/engine/*.js"
    "${CMAKE_SOURCE_DIR}/ui/*.js"
    "${CMAKE_SOURCE_DIR}/project/*.js")
foreach(module IN LISTS ONDIRA_PAGE_MODULES)
    ondira_stage_page_file("${CMAKE_SOURCE_DIR}/${module}" "${module}")
endforeach()

foreach(face Regular Bold)
    ondira_stage_page_file("${ONDIRA_FONT_DIR}/JetBrainsMono-${face}.ttf" "assets/fonts/JetBrainsMono-${face}.ttf")
endforeach()
ondira_stage_page_file("${ONDIRA_NODE_MODULES}/bootstrap/dist/css/bootstrap.min.css" "assets/vendor/css/bootstrap.min.css")
ondira_stage_page_file("${ONDIRA_NODE_MODULES}/bootstrap/dist/js/bootstrap.bundle.min.js" "assets/vendor/js/bootstrap.bundle.min.js")
ondira_stage_page_file("${ONDIRA_NODE_MODULES}/bootstrap-icons/font/bootstrap-icons.min.css" "assets/vendor/css/bootstrap-icons.min.css")
foreach(format woff woff2)
    ondira_stage_page_file("${ONDIRA_NODE_MODULES}/bootstrap-icons/font/fonts/bootstrap-icons.${format}"
        "assets/vendor/css/fonts/bootstrap-icons.${format}")
endforeach()

function(ondira_embed_page_files target)
    qt_add_resources(${target} "page"
        PREFIX "/page"
        BASE "${ONDIRA_PAGE_DIR}"
        FILES ${ONDIRA_STAGED_PAGE_FILES})
endfunction()
