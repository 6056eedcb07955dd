// The match message bench with the match's rules registered as the protocol client's
// sink, as the game screen registers them while a match runs.
#pragma once

#include <memory>

#include "match/matchrules.h"
#include "net/gameclient.h"
#include "net/msgmatch.h"
#include "testsupport/match_messages_support.h"

class MatchRuleMessages : public MatchMessageTest {
 protected:
  void SetUp() override {
    MatchMessageTest::SetUp();
    rules_ = std::make_unique<MatchRules>(link_, client_->Session(), client_->Match());
    client_->Match().SetMatchSink(rules_.get());
  }

  std::unique_ptr<MatchRules> rules_;
};
