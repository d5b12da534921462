/* A stand-in for the Trashcan's routine that the preferences dialog calls. */
#include <windows.h>

/* The real routine of the Trashcan takes its place. */
int ShowTrash(HINSTANCE) { return 0; }
