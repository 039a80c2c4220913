#include "app/entry.hpp"

namespace tavrin::app {

int main_with_error_report(int, char**) { return 0; }

}  // namespace tavrin::app
