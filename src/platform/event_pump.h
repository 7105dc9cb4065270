#pragma once
// Lets waiting events run, the way the program's own event loop would.
//
// Use this instead of QCoreApplication::processEvents(): a handler that runs meanwhile may wait
// for an answer from a web view (the design view's completion handlers do), and such answers
// were seen to stall for the whole deadline inside processEvents().
void PumpEvents();
