#pragma once
// Two versions of one document compared component by component, without
// their frontmatter: did the person only append a follow-up to the exchange,
// and did a component other than the exchange drift in a way that counts for
// the current turn.

#include <string_view>

#include "tavrin-turn/turn_scope.hpp"

namespace tavrin::element_compare {

// True when the only change is user text appended to an exchange (nothing
// outside component contents, no marker or patch attribute, no other
// component changed). Never fails: unparseable markup answers false.
bool is_exchange_follow_up_only(std::string_view old_text, std::string_view new_text);

// True when a component other than the exchange drifted: the component list,
// a name or a patch attribute changed, or a content changed and, with a turn
// scope, one of its node changes lies in the scope's read or write set.
// Unparseable markup and versions without components answer false.
bool diff_document_components(std::string_view old_text, std::string_view new_text,
                              const turn::TurnScope* scope = nullptr);

// The address of a node: the occurrence is the node key's second
// ":"-separated field read as an unsigned decimal number, 0 when it is
// missing or not one.
turn::Address address_from_node_key(std::string_view component, std::string_view node_key);

}  // namespace tavrin::element_compare
