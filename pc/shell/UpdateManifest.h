#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <QByteArray>
#include <QString>

#include <optional>

// The readers of what the update server sends: the pieces of its manifest that
// become local names and numbers, the status line of a transfer, the detached
// signature of the manifest, and the user guide's date as a version.
namespace updates {

// The manifest's own file name; its signature lies beside it under this name
// followed by signatureSuffix.
constexpr const char* manifestName = "updates.xml";
constexpr const char* signatureSuffix = ".sig";
// A manifest larger than this is not read.
constexpr int maxManifestBytes = 8 * 1024 * 1024;
constexpr const char* userGuideName = "ZokSonoplexisHelp.pdf";
// How long a transfer waits for the server to connect or send.
constexpr int connectionTimeoutMs = 10000;

// A single plain path component: not empty, not "." or "..", and without "/",
// "\\" or ":", so that it names a file or folder right where it is put.
bool isPlainComponent(const QString& name);

// A byte count written as decimal digits, 0 or more; none for anything else.
std::optional<qint64> parseFileSize(const QString& text);

// The status code of a response's status line: after "HTTP" the version up to a
// space or tab is skipped, then spaces and tabs, then the decimal digits are read.
// None when the line holds no "HTTP" or no digits follow.
std::optional<int> parseHttpStatus(const QString& line);

// The status of a connected response: its status line as parseHttpStatus reads
// it (JUCE lists that line among the headers), else JUCE's own reading.
int responseStatus(juce::WebInputStream& stream);

// Whether the signature (hexadecimal text of a number) is the SHA-256 digest of
// the manifest's bytes raised by the private half of the public key, given as
// juce::RSAKey's text. False for an empty or malformed key or signature.
bool isManifestSignatureValid(const QByteArray& manifest, const QByteArray& signature, const QString& publicKey);

// The signature the private key gives the manifest, as isManifestSignatureValid
// reads it.
QByteArray signManifest(const QByteArray& manifest, const juce::RSAKey& privateKey);

// A PDF's XMP modification date as a version text: its first 19 characters
// (year to second) with every ":", "-" and "T" turned into ".".
QString guideDateVersion(const QString& xmpDate);

} // namespace updates
