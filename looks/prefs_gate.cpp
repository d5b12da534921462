/* Stand-ins for two routines of other subsystems that the preferences dialog calls. */
#include <windows.h>

/* The real routine of the DeskFiles takes its place. */
short UpdateQuickIcons(HINSTANCE) { return 0; }

/* The real routine of the Trashcan takes its place. */
int ShowTrash(HINSTANCE) { return 0; }
