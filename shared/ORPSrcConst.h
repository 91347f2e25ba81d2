#pragma once

#include <QString>

// User-visible texts shared by the client, the discovery daemon and the administration program.
namespace ORPSrcConst {

// "%s" is replaced by one of the field names below.
inline constexpr char rsYouWantToFill[] = "You want to fill '%s'";
inline constexpr char rsUsername[] = "Username";
inline constexpr char rsPassword[] = "Password";
inline constexpr char rsDatabasePath[] = "Database path";
inline constexpr char rsConfirmDelete[] = "Are you sure to delete the record?";

inline constexpr char rsRestartingService[] = "Restarting service...";

// Texts of the search for an information server on the network.
inline constexpr char rsConnectingToHost[] = "Connecting to host '%s'...";
inline constexpr char rsSearchingServer[] = "Searching database info server...\r(Press 'Esc' to cancel)";
inline constexpr char rsProcessingHost[] = "Processing \"%s\" ...\r(Press 'Esc' to cancel)";

// Replaces the one "%s" of a resource text by the argument.
QString formatText(const char *resourceText, const QString &argument);

// Resource texts use "\r" for a line break; shown texts use "\n".
QString shownText(const char *resourceText);

} // namespace ORPSrcConst
