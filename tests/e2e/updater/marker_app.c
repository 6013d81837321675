/* The "new version" that the end-to-end update installs: it only notes that it was started. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(void) {
    const char* marker = getenv("OMBRIX_E2E_MARKER");
    if (!marker)
        return 1;
    FILE* file = fopen(marker, "w");
    if (!file)
        return 1;
    fprintf(file, "started %ld\n", (long)getpid());
    return fclose(file) == 0 ? 0 : 1;
}
