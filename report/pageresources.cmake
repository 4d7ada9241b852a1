# Building blocks of the report and word-cloud pages: the web libraries from npm (pinned by
# package-lock.json at the top of the repository), the logo, the style sheets with the
# fonts embedded, and the resource object that serves a page under its prefix.
find_program(VELKARO_NPM npm)
find_program(VELKARO_NODE NAMES node nodejs)
if(NOT VELKARO_NPM OR NOT VELKARO_NODE)
    message(FATAL_ERROR
        "The report and word-cloud pages need Node.js and npm at build time: npm installs their web "
        "libraries from package-lock.json, node generates the logo and the style sheets. "
        "Install them (Debian: apt-get install nodejs npm) and configure again.")
endif()

set(VELKARO_PAGES_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(VELKARO_NPM_DIR "${CMAKE_BINARY_DIR}/npm")
set(VELKARO_NPM_MODULES "${VELKARO_NPM_DIR}/node_modules")
set(VELKARO_NPM_STAMP "${VELKARO_NPM_DIR}/npm-ci.stamp")

# Every file any page takes from node_modules, so the build knows who makes them.
set(VELKARO_NPM_FILES
    angular/angular.min.js
    angular-sanitize/angular-sanitize.min.js
    jquery/dist/jquery.js
    bootstrap/dist/js/bootstrap.min.js
    bootstrap/dist/css/bootstrap.min.css
    wordcloud/src/wordcloud2.js
    docx/dist/index.iife.js
    file-saver/dist/FileSaver.min.js
    dingbat-to-unicode/dist/dingbats.js)
list(TRANSFORM VELKARO_NPM_FILES PREPEND "${VELKARO_NPM_MODULES}/" OUTPUT_VARIABLE _velkaro_npm_byproducts)

set(VELKARO_LOGO "${CMAKE_BINARY_DIR}/pages/velkaro_logo.png")

# The rules that make the shared files exist once, in the first folder that includes this.
if(NOT TARGET velkaro_npm_modules)
add_custom_command(
    OUTPUT "${VELKARO_NPM_STAMP}"
    BYPRODUCTS ${_velkaro_npm_byproducts}
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/package.json" "${CMAKE_SOURCE_DIR}/package-lock.json"
            "${VELKARO_NPM_DIR}"
    COMMAND "${VELKARO_NPM}" ci --ignore-scripts --no-audit --no-fund --loglevel=error
    COMMAND "${CMAKE_COMMAND}" -E touch "${VELKARO_NPM_STAMP}"
    DEPENDS "${CMAKE_SOURCE_DIR}/package.json" "${CMAKE_SOURCE_DIR}/package-lock.json"
    WORKING_DIRECTORY "${VELKARO_NPM_DIR}"
    COMMENT "Installing the web libraries of the pages (npm ci)"
    VERBATIM)
# npm ci runs in the folder that holds the copied package files.
file(MAKE_DIRECTORY "${VELKARO_NPM_DIR}")
add_custom_target(velkaro_npm_modules DEPENDS "${VELKARO_NPM_STAMP}")

# The logo, drawn by the page tools (the same picture for both pages).
add_custom_command(
    OUTPUT "${VELKARO_LOGO}"
    COMMAND "${VELKARO_NODE}" "${VELKARO_PAGES_DIR}/tools/drawlogo.js" "${VELKARO_LOGO}"
    DEPENDS "${VELKARO_PAGES_DIR}/tools/drawlogo.js"
    COMMENT "Drawing the Velkaro logo"
    VERBATIM)
add_custom_target(velkaro_page_logo DEPENDS "${VELKARO_LOGO}")
endif()

# The fonts the pages use, from Debian's font packages.
function(_velkaro_find_font var file package)
    find_file(${var} ${file} PATHS /usr/share/fonts/truetype/lato /usr/share/fonts/truetype/open-sans
              PATH_SUFFIXES lato open-sans NO_DEFAULT_PATH)
    if(NOT ${var})
        message(FATAL_ERROR "The font ${file} is missing: install the Debian package ${package} (scripts/setup)")
    endif()
endfunction()
_velkaro_find_font(VELKARO_FONT_LATO_REGULAR Lato-Regular.ttf fonts-lato)
_velkaro_find_font(VELKARO_FONT_LATO_BOLD Lato-Bold.ttf fonts-lato)
_velkaro_find_font(VELKARO_FONT_OPEN_SANS_REGULAR OpenSans-Regular.ttf fonts-open-sans)
_velkaro_find_font(VELKARO_FONT_OPEN_SANS_BOLD OpenSans-Bold.ttf fonts-open-sans)

# velkaro_page_stylesheet(<output> <own style sheet>): the page's style sheet preceded by
# the fonts as data addresses (so a saved page keeps its fonts without extra files) and by
# the rules both pages share.
function(velkaro_page_stylesheet output source)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${VELKARO_NODE}" "${VELKARO_PAGES_DIR}/tools/stylesheet.js" "${output}"
                "--font=Lato:normal:${VELKARO_FONT_LATO_REGULAR}" "--font=Lato:bold:${VELKARO_FONT_LATO_BOLD}"
                "--font=Open Sans:normal:${VELKARO_FONT_OPEN_SANS_REGULAR}"
                "--font=Open Sans:bold:${VELKARO_FONT_OPEN_SANS_BOLD}"
                "${VELKARO_PAGES_DIR}/pages.css" "${source}"
        DEPENDS "${source}" "${VELKARO_PAGES_DIR}/pages.css" "${VELKARO_PAGES_DIR}/tools/stylesheet.js"
        COMMENT "Writing ${output}"
        VERBATIM)
endfunction()

# velkaro_add_page(<target> PREFIX <prefix> FILES <alias>=<path>...): an OBJECT library whose
# resource serves each path as ":/<prefix>/<alias>". Users call Q_INIT_RESOURCE(<target>)
# so that static linking keeps it.
function(velkaro_add_page target)
    cmake_parse_arguments(ARG "" "PREFIX" "FILES" ${ARGN})
    set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${target}.qrc")
    set(cpp "${CMAKE_CURRENT_BINARY_DIR}/qrc_${target}.cpp")
    set(entries "")
    set(depends "")
    foreach(entry ${ARG_FILES})
        string(FIND "${entry}" "=" eq)
        string(SUBSTRING "${entry}" 0 ${eq} alias)
        math(EXPR from "${eq} + 1")
        string(SUBSTRING "${entry}" ${from} -1 path)
        string(APPEND entries "        <file alias=\"${alias}\">${path}</file>\n")
        list(APPEND depends "${path}")
    endforeach()
    file(GENERATE OUTPUT "${qrc}" CONTENT
        "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/${ARG_PREFIX}\">\n${entries}    </qresource>\n</RCC>\n")
    add_custom_command(
        OUTPUT "${cpp}"
        COMMAND Qt5::rcc --name ${target} --output "${cpp}" "${qrc}"
        DEPENDS "${qrc}" ${depends} "${VELKARO_NPM_STAMP}"
        COMMENT "Packing the ${ARG_PREFIX} page into the resources"
        VERBATIM)
    add_library(${target} OBJECT "${cpp}")
    target_link_libraries(${target} PRIVATE Qt5::Core)
    add_dependencies(${target} velkaro_npm_modules velkaro_page_logo)
endfunction()
