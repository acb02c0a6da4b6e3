// What kind of entity a client is: the five entity classes with their labels,
// the class of a free-text entity type, and the class the accounts review uses
// for a client (the accountant's override, the client's own entity type, or
// the entity type read from its documents' OCR text).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/sqlite.h"
#include "records/engagement.h"

namespace orv::preview {

inline constexpr std::string_view kSdnBhd = "sdn_bhd";
inline constexpr std::string_view kPlt = "plt";
inline constexpr std::string_view kPrivateOther = "private_other";
inline constexpr std::string_view kPublicListed = "public_listed";  // out of scope
inline constexpr std::string_view kUnknown = "unknown";

// The class of an entity type or a document's text, by fixed phrases.
std::string_view classify_entity(std::optional<std::string_view> text);

// Whether some token of the (lower-cased) text, split at every byte that is
// not an ASCII letter or digit, is "plt".
bool has_plt_token(std::string_view lowered);

// The display label; "Unspecified entity" for any text that is not one of
// the four known classes.
std::string_view entity_label(std::string_view entity_class);

// The class used for a client: a non-empty override exactly as stored, else
// the class of its entity type, else (when that is unknown) the class of the
// entity type found in its documents' OCR text, annual returns and governance
// documents first. Never fails: a failing document query leaves "unknown".
std::string resolve_entity_class(db::Connection& conn, const records::Client& client,
                                 const std::optional<std::string>& entity_override);

}  // namespace orv::preview
