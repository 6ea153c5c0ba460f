// SPDX-License-Identifier: GPL-2.0-or-later
// Passwords (argon2id), session tokens and the codes a person types, all from libsodium.
#pragma once

#include <string>
#include <string_view>

namespace server::crypto {

// Call once before any other: false when libsodium cannot start.
bool start();

std::string hash_password(std::string_view password);
// Takes as long for a wrong password as for a right one; hash "" stands for no account and is
// never right, after the same work.
bool verify_password(std::string_view password, const std::string& hash);

// 256 random bits as 64 hex digits: a session token.
std::string new_token();
// What the database keeps of a token: its BLAKE2b hash in hex.
std::string token_hash(std::string_view token);

// A class's join code: 8 characters without look-alikes.
std::string new_join_code();
extern const char kCodeAlphabet[];
// A one-time password: 12 characters of the same alphabet.
std::string new_one_time_password();

}  // namespace server::crypto
