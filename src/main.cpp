#include "app/entry.hpp"

int main(int argc, char** argv) { return tavrin::app::main_with_error_report(argc, argv); }
