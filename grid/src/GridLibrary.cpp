// Placeholder so the library exists before its first component; the grid's sources join the list
// in grid/CMakeLists.txt.
