#include "lib.h"

int main() {
    return run();
}
