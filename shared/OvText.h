#pragma once

#include <QString>

// Shortening of texts for titles and columns. Lengths count characters (Unicode code points,
// so a character outside the basic plane is never split) or UTF-8 bytes, the unit in which the
// database's column sizes are given.

// Trims blanks; when maxChars > 3 and the trimmed text is longer than maxChars - 3 characters,
// gives its first maxChars - 3 characters followed by "..." (so at most maxChars characters).
QString ovAbbreviate(const QString &text, int maxChars);

// The same rule in UTF-8 bytes, for a column of maxBytes bytes: the result's UTF-8 form is never
// longer than maxBytes and ends on a whole character. With maxBytes of 3 or less the text is cut
// without "...". A pure ASCII text gives the same as ovAbbreviate(text, maxBytes).
QString ovAbbreviateToBytes(const QString &text, int maxBytes);

// The longest beginning of the text whose UTF-8 form fits into maxBytes, cut between characters.
QString ovTruncateToBytes(const QString &text, int maxBytes);

// The first maxChars code points of the text (a character outside the basic plane is never split).
QString ovLeftChars(const QString &text, int maxChars);

// The number of code points of the text.
int ovCharCount(const QString &text);
// The length of the text's UTF-8 form.
int ovUtf8Length(const QString &text);

// A text from outside for one log line: every control character (line breaks, escape codes,
// C1 controls, Unicode line separators and direction overrides) and the backslash and double
// quote are shown as escapes ("\n", "\x1b", "\u2028", "\\", "\""), and the result is cut to at
// most maxChars characters, ending in "..." when cut.
QString ovEscapeForLog(const QString &text, int maxChars);
