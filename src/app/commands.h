// The application's command set: every command line of the registry, grouped
// by the area it serves.
#pragma once

#include "app/registry.h"

namespace orv::app {

// Sign-in, firms, users, firm roles, audit trail, demo seeding, settings, the
// AI services and the two demonstration commands.
void add_account_commands(Registry& registry);

// The client register, documents and OCR, the particulars parser and the
// auditor's sign-offs.
void add_engagement_commands(Registry& registry);

// The bulk intake: the document checklist, uploads by path or through a
// file dialog, and single documents chosen in a dialog.
void add_intake_commands(Registry& registry);

// The accountant's accounts preview, review notes and release, and the
// financial situation with its figures and confirmations.
void add_review_commands(Registry& registry);

// The company secretary's filings, filing deadlines and governance register.
void add_secretary_commands(Registry& registry);

// The client portal: the user's client, the portal link, the dashboard, the
// client's own upload, the AI review and the invite.
void add_client_commands(Registry& registry);

// File output: the draft report, the error log, audit PDFs and the web-build
// export.
void add_file_commands(Registry& registry);

// Ledger batch validation, the per-company ledger files and the SME triage.
void add_ledger_commands(Registry& registry);

// The plugin commands the page may call ("plugin:opener|..."); any other
// "plugin:" name is refused.
void add_plugin_commands(Registry& registry);

// Everything the dispatcher serves.
Registry app_registry();

}  // namespace orv::app
