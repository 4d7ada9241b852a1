# cmake -DNOTICES=<licences.txt> -DOUTPUT=<file> -DTEXTS=<title=path|...> -P licencetexts.cmake
# Writes the About box's notices followed by the long licence texts they refer to, taken
# from the Debian packages the program is built from, so that each text is the one that
# came with what is shipped.
file(READ "${NOTICES}" content)
string(REPLACE "|" ";" texts "${TEXTS}")
foreach(entry ${texts})
    string(REGEX MATCH "^([^=]*)=(.*)$" matched "${entry}")
    set(title "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    string(APPEND content "\n\n${title}\n\n")
    if(EXISTS "${path}")
        file(READ "${path}" text)
        string(APPEND content "${text}")
    else()
        # Only a machine without the package gets here; the notice above still names the licence.
        message(WARNING "Licence text ${path} not found: the notices name the licence without its text")
        string(APPEND content "(The text of this licence was not found on the machine that built this program.)\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}.new" "${content}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
