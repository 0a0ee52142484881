#pragma once

#include "model/formula/TMathParser.h"

#include <array>
#include <cstdint>
#include <utility>

// The shift-reduce tables of the formula grammar:
//   E -> E + T | E - T | T        T -> T * F | T / F | F        F -> S ^ F | S
//   S -> - P | P                  P -> number | ( E ) | function ( E )
// States that can only shift carry the syntax error code of their position; every other
// state reduces on any token it cannot shift, so errors surface in the shifting states.
namespace jss::formula {

enum class Symbol : std::uint8_t { E, T, F, S, P };

enum class Rule : std::uint8_t {
    Add, // E -> E + T
    Subtract, // E -> E - T
    TermToExpr, // E -> T
    Multiply, // T -> T * F
    Divide, // T -> T / F
    FactorToTerm, // T -> F
    Power, // F -> S ^ F
    SignedToFac, // F -> S
    Negate, // S -> - P
    PrimaryToSig, // S -> P
    Operand, // P -> number
    Bracketed, // P -> ( E )
    Call, // P -> function ( E )
};

struct RuleShape
{
    std::uint8_t length;
    Symbol lhs;
};

constexpr std::array<RuleShape, 13> Rules = { {
    { 3, Symbol::E },
    { 3, Symbol::E },
    { 1, Symbol::E },
    { 3, Symbol::T },
    { 3, Symbol::T },
    { 1, Symbol::T },
    { 3, Symbol::F },
    { 1, Symbol::F },
    { 2, Symbol::S },
    { 1, Symbol::S },
    { 1, Symbol::P },
    { 3, Symbol::P },
    { 4, Symbol::P },
} };

enum class ActionKind : std::uint8_t { Shift, Reduce, Accept, StopAccept, Fail };

struct Action
{
    ActionKind kind = ActionKind::Fail;
    std::uint8_t argument = 0; // state to shift to, rule to reduce by, or error code
};

constexpr int StateCount = 26;
constexpr int TokenCount = 12;
constexpr int SymbolCount = 5;
constexpr std::uint8_t NoState = 0xFF;

using Token = TMathParser::TokenKind;

struct Tables
{
    Action action[StateCount][TokenCount];
    std::uint8_t next[StateCount][SymbolCount];
    // unitChain[below][top][token]: the state reached by the run of unit reductions
    // (E -> T, T -> F, F -> S, S -> P, P -> number) that starts in `top` over `below`. A unit
    // reduction leaves the value and the stack below alone, so the run is one table step.
    std::uint8_t unitChain[StateCount][StateCount][TokenCount];
};

constexpr bool isUnitReduction(const Action &a)
{
    return a.kind == ActionKind::Reduce && Rules[a.argument].length == 1;
}

constexpr Tables buildTables()
{
    Tables t {};
    auto fail = [&t](int state, int code) {
        for (Action &a : t.action[state])
            a = { ActionKind::Fail, std::uint8_t(code) };
    };
    auto reduce = [&t](int state, Rule rule) {
        for (Action &a : t.action[state])
            a = { ActionKind::Reduce, std::uint8_t(rule) };
    };
    auto shift = [&t](int state, Token token, int target) {
        t.action[state][int(token)] = { ActionKind::Shift, std::uint8_t(target) };
    };
    auto go = [&t](int state, int e, int term, int f, int s, int p) {
        t.next[state][int(Symbol::E)] = std::uint8_t(e);
        t.next[state][int(Symbol::T)] = std::uint8_t(term);
        t.next[state][int(Symbol::F)] = std::uint8_t(f);
        t.next[state][int(Symbol::S)] = std::uint8_t(s);
        t.next[state][int(Symbol::P)] = std::uint8_t(p);
    };
    for (auto &row : t.next)
        for (std::uint8_t &s : row)
            s = NoState;

    // Where an operand must start: the text's start, after "(" and after a binary operator.
    // There "!" ends the parse as a math error.
    for (int state : { 0, 8, 10, 11, 12, 13, 14, 17 }) {
        fail(state, TMathParser::OperandExpected);
        shift(state, Token::Minus, 6);
        shift(state, Token::Number, 7);
        shift(state, Token::OpenBracket, 8);
        shift(state, Token::Function, 9);
        t.action[state][int(Token::Stop)] = { ActionKind::StopAccept, 0 };
    }
    go(0, 1, 2, 3, 4, 5);
    go(8, 16, 2, 3, 4, 5);
    go(10, NoState, 18, 3, 4, 5);
    go(11, NoState, 19, 3, 4, 5);
    go(12, NoState, NoState, 20, 4, 5);
    go(13, NoState, NoState, 21, 4, 5);
    go(14, NoState, NoState, 22, 4, 5);
    go(17, 24, 2, 3, 4, 5);

    // After a unary minus: a primary only.
    fail(6, TMathParser::OperandExpected);
    shift(6, Token::Number, 7);
    shift(6, Token::OpenBracket, 8);
    shift(6, Token::Function, 9);
    t.next[6][int(Symbol::P)] = 15;

    // A complete expression at the top.
    fail(1, TMathParser::OperatorExpected);
    shift(1, Token::Plus, 10);
    shift(1, Token::Minus, 11);
    t.action[1][int(Token::End)] = { ActionKind::Accept, 0 };

    fail(9, TMathParser::OpenBracketExpected);
    shift(9, Token::OpenBracket, 17);

    // A complete expression inside brackets.
    for (auto [state, closed] : { std::pair { 16, 23 }, std::pair { 24, 25 } }) {
        fail(state, TMathParser::CloseBracketExpected);
        shift(state, Token::Plus, 10);
        shift(state, Token::Minus, 11);
        shift(state, Token::CloseBracket, closed);
    }

    reduce(2, Rule::TermToExpr);
    reduce(18, Rule::Add);
    reduce(19, Rule::Subtract);
    for (int state : { 2, 18, 19 }) {
        shift(state, Token::Times, 12);
        shift(state, Token::Divide, 13);
    }
    reduce(3, Rule::FactorToTerm);
    reduce(4, Rule::SignedToFac);
    shift(4, Token::Power, 14);
    reduce(5, Rule::PrimaryToSig);
    reduce(7, Rule::Operand);
    reduce(15, Rule::Negate);
    reduce(20, Rule::Multiply);
    reduce(21, Rule::Divide);
    reduce(22, Rule::Power);
    reduce(23, Rule::Bracketed);
    reduce(25, Rule::Call);

    for (int below = 0; below < StateCount; ++below) {
        for (int top = 0; top < StateCount; ++top) {
            for (int token = 0; token < TokenCount; ++token) {
                std::uint8_t state = std::uint8_t(top);
                for (int step = 0; state != NoState && step < StateCount; ++step) {
                    const Action &a = t.action[state][token];
                    if (!isUnitReduction(a))
                        break;
                    state = t.next[below][int(Rules[a.argument].lhs)];
                }
                t.unitChain[below][top][token] = state;
            }
        }
    }
    return t;
}

inline constexpr Tables ParserTables = buildTables();

} // namespace jss::formula
