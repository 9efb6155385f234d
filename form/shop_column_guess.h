#pragma once
// A first profile for a shop's export, guessed from its header: the usual German column names of
// shop systems ("Rechnung Vorname", "Lieferadresse Nachname", "Strasse", "Postleitzahl", "Stadt",
// "Bruttobetrag", "Zahlart", ...) mapped to the program's fields. The user sees the guess in the
// window and confirms or corrects it; nothing prints from a guess unseen.
//
// Texts are code page 1252.

#include <optional>
#include <string>
#include <vector>

#include "form/order_profile.h"

// Whether every column of the header is one of the program's own keys ("name", "stadt", ...).
bool IsOwnKeysHeader(const std::vector<std::string>& header);

// The guessed profile, named `name`. Nothing when the header already uses the program's own keys
// or lacks a recipient (a last name or a company), a town (postcode or town) or an amount.
//
// Where an export has a delivery address beside the billing address, the parcel goes to the
// delivery address. A column "Zahlungsart" (or a variant) becomes the filter "Nachnahme;COD";
// a country column chooses the parcel form at home and the form for abroad otherwise.
std::optional<OrderProfile> GuessShopProfile(const std::vector<std::string>& header, const std::string& name);
