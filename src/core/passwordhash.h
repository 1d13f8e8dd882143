#pragma once

#include <QString>

// Argon2id string of a password, as stored in cq_user.FPassword.
QString HashPassword(const QString &password);

// Checks a password against a stored digest: an Argon2id string, or a 32-hex-digit MD5 digest
// carried over from the earlier program. Every comparison of passwords goes through here.
bool VerifyPassword(const QString &password, const QString &storedDigest);

// True when the stored digest is an old MD5 digest that should be replaced at the next login.
bool IsLegacyDigest(const QString &storedDigest);
