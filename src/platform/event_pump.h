#pragma once
// Lets waiting events run, the way the program's own event loop would.
//
// Use this instead of QCoreApplication::processEvents(): a handler that runs meanwhile may wait
// for an answer from a web view (the design view's completion handlers do), and such answers
// were seen to stall for the whole deadline inside processEvents().
//
// Objects whose deletion falls due meanwhile (a window closed by a handler) stay until control is
// back in the event loop the caller runs in: the caller may still hold them.
void PumpEvents();
