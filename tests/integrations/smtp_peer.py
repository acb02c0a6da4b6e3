#!/usr/bin/python3
"""A mail submission server on 127.0.0.1 for the mail tests.

Offers STARTTLS (unless --no-starttls) and AUTH PLAIN/LOGIN with one account.
Every accepted message is written to OUT/mail-N.json with its envelope, the
login used, its headers as a mail reader decodes them and its decoded body.
Prints the port it listens on, then serves until terminated.
"""
import argparse
import asyncio
import email
import email.policy
import json
import logging
import os
import socket
import ssl
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--no-starttls", action="store_true")
    parser.add_argument("--reject-auth-with", help="answer every login with this reply line")
    args = parser.parse_args()
    # aiosmtpd itself still fills the deprecated Session.login_data.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    # Refused handshakes are what some tests expect; keep their traces quiet.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    starttls = not args.no_starttls
    counter = {"n": 0}

    def authenticator(server, session, envelope, mechanism, auth_data):
        if args.reject_auth_with:
            return AuthResult(success=False, handled=False, message=args.reject_auth_with)
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login.decode() if ok else None)

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
            record = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "login": session.auth_data,
                "tls": session.ssl is not None,
                "header_names": list(message.keys()),
                "headers": {name: str(message[name]) for name in message.keys()},
                "raw": envelope.original_content.decode("utf-8", "replace"),
                "body": message.get_content().replace("\r\n", "\n"),
                "date_epoch": message["Date"].datetime.timestamp() if message["Date"] else None,
            }
            counter["n"] += 1
            path = os.path.join(args.out, "mail-%d.json" % counter["n"])
            with open(path + ".tmp", "w", encoding="utf-8") as f:
                json.dump(record, f)
            os.rename(path + ".tmp", path)
            return "250 2.0.0 OK"

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(8)

    def factory():
        return SMTP(Handler(), hostname="localhost", loop=loop,
                    tls_context=context if starttls else None, require_starttls=starttls,
                    auth_require_tls=starttls, authenticator=authenticator)

    loop.run_until_complete(loop.create_server(factory, sock=sock))
    print(sock.getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
