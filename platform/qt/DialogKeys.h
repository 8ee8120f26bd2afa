#pragma once

// Return and Enter in a dialog press its default button wherever the focus is but on a push button,
// as in the system's dialogs. Some platform themes (GTK's among them) let group boxes, check boxes
// and radio buttons take Return as a press of their own, and a group box takes it even for the
// fields inside it; in a dialog those keys go on to the dialog instead. Installed once on the
// application; installing again changes nothing.
void InstallDialogReturnKey();
