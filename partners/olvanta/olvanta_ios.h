#pragma once
// The publisher SDK's iOS entry point. This desktop build has no iOS side: the class is empty.

class OlvantaIOS {};
