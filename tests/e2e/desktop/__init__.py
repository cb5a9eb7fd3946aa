"""A throw-away desktop for end-to-end tests of the program."""

from .session import *  # noqa: F401,F403
