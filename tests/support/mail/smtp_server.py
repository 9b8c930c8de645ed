#!/usr/bin/env python3
"""A small SMTP server for the mail tests (aiosmtpd on 127.0.0.1).

Prints its port on the first line of standard output, then serves until
killed. Every received mail is written to OUT as NNNN.json: the envelope
sender, the recipients and the message text. Every AUTH command is counted
in OUT/auth.txt (one line per attempt, the mechanism only).

Options:
  --out DIR          where mails land (required)
  --cert F --key F   STARTTLS with this certificate (left out: no TLS)
  --user U --password P  the test account (AUTH LOGIN and PLAIN)
  --refuse-file F    recipients listed in F (one per line) are refused
                     with 550; the file is read at every RCPT, so a test
                     removes it to make the server accept
"""
import argparse
import json
import os
import socket
import ssl
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, out, refuse_file):
        self.out = out
        self.refuse_file = refuse_file
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_file and os.path.exists(self.refuse_file):
            with open(self.refuse_file) as f:
                refused = {line.strip().lower() for line in f if line.strip()}
            if address.lower() in refused:
                return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.out, "%04d.json" % self.count)
        with open(path + ".tmp", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "data": envelope.original_content.decode("utf-8", "replace")}, f)
        os.rename(path + ".tmp", path)
        return "250 Message accepted"


class CountingSMTP(SMTP):
    out = None

    async def smtp_AUTH(self, arg):
        with open(os.path.join(self.out, "auth.txt"), "a") as f:
            f.write((arg or "").split(" ")[0] + "\n")
        return await super().smtp_AUTH(arg)


class TestController(Controller):
    def __init__(self, handler, smtp_kwargs, **kw):
        self.smtp_kwargs = smtp_kwargs
        super().__init__(handler, **kw)

    def factory(self):
        return CountingSMTP(self.handler, **self.smtp_kwargs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--user", default="")
    ap.add_argument("--password", default="")
    ap.add_argument("--refuse-file")
    a = ap.parse_args()
    CountingSMTP.out = a.out

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and a.user
              and auth_data.login.decode() == a.user and auth_data.password.decode() == a.password)
        # Not handled: the server answers a failure with 535 itself.
        return AuthResult(success=bool(ok), handled=False)

    kwargs = {"authenticator": authenticator, "auth_require_tls": True}
    if a.cert:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.cert, a.key)
        kwargs["tls_context"] = ctx
    port = free_port()
    controller = TestController(Handler(a.out, a.refuse_file), kwargs, hostname="127.0.0.1", port=port)
    controller.start()
    print(port, flush=True)
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
