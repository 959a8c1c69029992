#pragma once
// A string of bits. Nothing in the game uses one yet; the name is kept for what will.
class BitString {};
