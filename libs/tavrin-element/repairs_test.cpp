#include "tavrin-element/repairs.hpp"

#include <gtest/gtest.h>

#include "tavrin-element/diagnostics.hpp"

namespace tavrin::element {
namespace {

using Repair = std::optional<std::string> (*)(std::string_view);

struct Case {
  const char* label;
  Repair repair;
  std::string input;
  std::optional<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class Repairs : public ::testing::TestWithParam<Case> {};

TEST_P(Repairs, ApplyOnlyTheirPattern) { EXPECT_EQ(GetParam().repair(GetParam().input), GetParam().expected); }

const std::string kExchange =
    "# Doc\n\n<!-- agent:exchange -->\n\u276F Ask\n\n### Re: Ask\n\nAnswer.\n<!-- /agent:exchange -->\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Repairs,
    ::testing::Values(
        Case{"tail_written_twice", &strip_duplicated_marker_tail, kExchange + kExchange.substr(kExchange.find("\n### Re")),
             kExchange},
        Case{"duplicated_close_tail", &strip_duplicated_marker_tail,
             "<!-- agent:exchange -->\nx\nAnswer.\n<!-- /agent:exchange -->\nAnswer.\n<!-- /agent:exchange -->\n",
             "<!-- agent:exchange -->\nx\nAnswer.\n<!-- /agent:exchange -->\n"},
        Case{"repeat_without_marker", &strip_duplicated_marker_tail, kExchange + "abcabc", std::nullopt},
        Case{"boundary_open", &repair_unterminated_boundary_markers, "x\n<!-- agent:boundary:a1b2\ny\n",
             "x\n<!-- agent:boundary:a1b2 -->\ny\n"},
        Case{"boundary_dashes", &repair_unterminated_boundary_markers, "<!-- agent:boundary:a1b2 --\n",
             "<!-- agent:boundary:a1b2 -->\n"},
        Case{"boundary_arrow", &repair_unterminated_boundary_markers, "  <!-- agent:boundary:a1b2 ->\r\n",
             "  <!-- agent:boundary:a1b2 -->\r\n"},
        Case{"boundary_text_after", &repair_unterminated_boundary_markers, "<!-- agent:boundary:a1b2 text\n",
             "<!-- agent:boundary:a1b2 -->\ntext\n"},
        Case{"boundary_empty_id", &repair_unterminated_boundary_markers, "<!-- agent:boundary: text\n",
             std::nullopt},
        Case{"boundary_in_fence", &repair_unterminated_boundary_markers, "```\n<!-- agent:boundary:a1b2\n```\n",
             std::nullopt},
        Case{"boundary_complete", &repair_unterminated_boundary_markers, "<!-- agent:boundary:a1b2 -->\n",
             std::nullopt},
        Case{"close_damaged", &repair_unterminated_exchange_close,
             "<!-- agent:exchange -->\nx\n<!-- /agent:exchange\n", "<!-- agent:exchange -->\nx\n<!-- /agent:exchange -->\n"},
        Case{"close_with_text_after", &repair_unterminated_exchange_close,
             "<!-- agent:exchange -->\nx\n<!-- /agent:exchange -->Next prompt\n",
             "<!-- agent:exchange -->\nx\n<!-- /agent:exchange -->\nNext prompt\n"},
        Case{"close_two_damaged", &repair_unterminated_exchange_close,
             "<!-- agent:exchange -->\n<!-- /agent:exchange\n<!-- /agent:exchange -\n", std::nullopt},
        Case{"close_proper_elsewhere", &repair_unterminated_exchange_close,
             "<!-- agent:exchange -->\n<!-- /agent:exchange\n<!-- /agent:exchange -->\n", std::nullopt},
        Case{"close_other_name", &repair_unterminated_exchange_close, "<!-- agent:exchange -->\n<!-- /agent:exchange2\n",
             std::nullopt},
        Case{"close_hyphenated_name", &repair_unterminated_exchange_close,
             "<!-- agent:exchange -->\n<!-- /agent:exchange-log\n", std::nullopt},
        Case{"close_in_fence", &repair_unterminated_exchange_close,
             "<!-- agent:exchange -->\n```\n<!-- /agent:exchange\n```\n", std::nullopt},
        Case{"orphan_line", &remove_orphan_terminator_lines, "<!-- a -->\n-->\nnext\n", "<!-- a -->\nnext\n"},
        Case{"orphan_in_prose", &remove_orphan_terminator_lines, "<!-- a -->\nprose -->\n", std::nullopt},
        Case{"stray_close", &remove_stray_close_marker,
             "<!-- agent:done -->\n- x\n<!-- /agent:done -->\n<!-- /agent:done -->\ntail\n",
             "<!-- agent:done -->\n- x\n<!-- /agent:done -->\ntail\n"},
        Case{"stray_never_opened", &remove_stray_close_marker, "a\n<!-- /agent:queue -->\n", std::nullopt},
        Case{"two_strays", &remove_stray_close_marker,
             "<!-- agent:done -->\n<!-- /agent:done -->\n<!-- /agent:done -->\n<!-- /agent:done -->\n", std::nullopt},
        Case{"sound_no_stray", &remove_stray_close_marker, "<!-- agent:done -->\n<!-- /agent:done -->\n",
             std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(StripDuplicatedMarkerTail, ResultPassesTheDiagnostics) {
  std::string entry = "\n### Re: b\n\nok\n<!-- /agent:exchange -->\n";
  std::string doc = "<!-- agent:exchange -->\n\u276F b\n" + entry.substr(1) + entry.substr(1);
  auto repaired = strip_duplicated_marker_tail(doc);
  ASSERT_TRUE(repaired);
  EXPECT_EQ(*repaired, "<!-- agent:exchange -->\n\u276F b\n" + entry.substr(1));
  EXPECT_EQ(diagnose_component_markup(*repaired), std::nullopt);
}

}  // namespace
}  // namespace tavrin::element
