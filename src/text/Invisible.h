// The one rule for the characters shown text leaves out, wherever a text
// from outside is shown.
#pragma once

namespace text {

// Whether shown text leaves the character out: the controls, the format
// characters (the zero widths, the direction marks, embeddings, overrides and
// isolates, the byte order mark), the surrogates, the line and paragraph
// separators. Each takes no place of its own, and may make the text around
// it seem to say something else.
bool IsInvisible(char32_t c);

}  // namespace text
