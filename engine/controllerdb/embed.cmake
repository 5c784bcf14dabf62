# Turns the mapping text into the zero-terminated array ControllerDB::data.
# Run as: cmake -DINPUT=<text file> -DOUTPUT=<.cpp file> -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# A line break every 16 bytes keeps the generated source readable.
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from engine/controllerdb/gamecontrollerdb.txt by embed.cmake; do not edit.\n"
  "#include \"engine/controllerdb.h\"\n\n"
  "const char ControllerDB::data[] = {\n${bytes}\n0x00};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
