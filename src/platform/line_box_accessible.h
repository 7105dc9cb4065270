#pragma once
// What a screen reader reads of the program's one-line text boxes (and the text boxes inside its
// editable combo boxes, the font boxes among them). The toolkit's own answer to "the word (or
// sentence) at this offset" never returns for an offset at the end of the text, where the caret
// of a box usually stands: one such query from a screen reader froze the window. Every one-line
// box is served here instead, with the same roles, states and text, and boundaries that answer.
namespace lineboxaccessible {
// Serves every text box made from now on, and those already made once they are asked for again
// by a screen reader (idempotent; needs the application object).
void Install();
} // namespace lineboxaccessible
