#pragma once
// The audit's page: one HTML file with its plots drawn in inline SVG, no scripts and nothing
// fetched, so that any browser shows it offline (DIR/fairness.html).
#include <string>

struct AuditFigures;

namespace AuditPage {

inline constexpr const char* kFileName = "fairness.html";

// Makes the folder if need be; false with one line in `error` when it cannot hold the page.
bool PrepareFolder(const std::string& folder, std::string* error);
bool Write(const AuditFigures& figures, const std::string& folder, std::string* error);
// The page itself.
std::string Html(const AuditFigures& figures);

}  // namespace AuditPage
