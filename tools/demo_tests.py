#!/usr/bin/env python3
"""Writes the test files of the demo document into resources/demo/.

Three tensile tests of ribbed B450C reinforcing bars (12 mm), recorded by the testing machine at
10 Hz: time, force, crosshead displacement and air temperature. The curves are modelled (seating,
elastic line, upper and lower yield, yield plateau, strain hardening, necking, fracture) and carry a
little measuring noise from a seeded generator, so the files come out the same on every run.

The files are what the program reads: Windows-1252 text with CR LF line ends, tab-separated cells,
decimal commas. Line 1 holds the number of the first header line; the plate (label/value pairs in
columns 0/1, 2/3 and 4/5, channel legends in columns 6/7, a "Note:" block) follows; then the two
header rows, a separator line and the samples, each header and data row led by a sample-number
column that the reader drops.

    python3 tools/demo_tests.py [--rate HZ] [output folder]

--rate records the same tests at another sampling rate (for a large document; the demo's own files
are the ones at 10 Hz).
"""

import math
import os
import random
import sys

RATE_HZ = 10
SPEED_MM_S = 0.1  # 6 mm/min crosshead speed

LEGENDS = [
    ("Tempo", "Tempo trascorso dall'avvio della prova"),
    ("Forza", "Forza di trazione misurata dalla cella di carico"),
    ("Spostamento", "Corsa della traversa dall'inizio della prova"),
    ("Temperatura", "Temperatura dell'aria vicino al provino"),
]

TESTS = [
    {
        "file": "Trazione_B450C_01.TXT",
        "seed": 4101,
        "prova": "TR-2026/0412",
        "provino": "B450C-01",
        "data": "14/10/2026",
        "ora": "09:12",
        "operatore": "Niccolò Ferraù",
        "umidita": "48 %",
        "fy": 59.4, "fm": 70.6, "k": 61.0, "dp": 2.7, "dm": 20.8, "db": 28.4, "t0": 21.3,
        "note": ["Rottura nel terzo centrale del tratto utile.",
                 "Strizione evidente prima della rottura.",
                 "Provino conforme al prelievo n. 2026/113."],
    },
    {
        "file": "Trazione_B450C_02.TXT",
        "seed": 4102,
        "prova": "TR-2026/0413",
        "provino": "B450C-02",
        "data": "14/10/2026",
        "ora": "09:31",
        "operatore": "Niccolò Ferraù",
        "umidita": "47 %",
        "fy": 60.3, "fm": 71.4, "k": 62.5, "dp": 2.5, "dm": 21.9, "db": 30.1, "t0": 21.6,
        "note": ["Rottura a 62 mm dal morsetto inferiore.",
                 "Nessuno scorrimento nei morsetti."],
    },
    {
        "file": "Trazione_B450C_03.TXT",
        "seed": 4103,
        "prova": "TR-2026/0414",
        "provino": "B450C-03",
        "data": "14/10/2026",
        "ora": "10:02",
        "operatore": "Søren Làzzari",
        "umidita": "46 %",
        "fy": 58.6, "fm": 69.7, "k": 60.2, "dp": 2.9, "dm": 19.6, "db": 26.9, "t0": 22.0,
        "note": ["Rottura vicino al morsetto superiore (entro 20 mm).",
                 "Risultato valido: allungamento conforme.",
                 "Superficie del provino leggermente ossidata."],
    },
]


def comma(value, decimals):
    """A number with a decimal comma, as the machine's software writes it."""
    text = f"{value:.{decimals}f}"
    if text.startswith("-") and float(text) == 0.0:
        text = text[1:]
    return text.replace(".", ",")


def force_at(d, p):
    """The modelled force (kN) at crosshead displacement d (mm), before fracture."""
    fy, fm, k, dp, dm, db = p["fy"], p["fm"], p["k"], p["dp"], p["dm"], p["db"]
    reh = fy * 1.035  # upper yield strength
    seat = 0.12  # grips settling: a soft start before the elastic line
    elastic = k * seat * math.log1p(math.exp((d - 0.25) / seat)) - k * seat * math.log1p(math.exp(-0.25 / seat))
    d_reh = 0.25 + reh / k  # where the elastic line meets the upper yield
    if elastic < reh and d < d_reh:
        return elastic
    if d < d_reh + 0.06:  # the drop from the upper to the lower yield
        return reh - (reh - fy) * (d - d_reh) / 0.06
    if d < dp:  # yield plateau with the Lüders band wandering along the bar
        return fy + 0.25 * math.sin(9.0 * d) * math.exp(-(d - d_reh))
    if d < dm:  # strain hardening up to the tensile strength
        t = (d - dp) / (dm - dp)
        return fy + (fm - fy) * (1.0 - (1.0 - t) ** 2.4)
    t = (d - dm) / (db - dm)  # necking: the force falls until the bar breaks
    return fm - 0.14 * fm * t ** 2.2


def samples(p):
    rnd = random.Random(p["seed"])
    rows = []
    db = p["db"]
    n_break = int(round(db / SPEED_MM_S * RATE_HZ))
    n_after = int(round(2.5 * RATE_HZ))  # the machine keeps recording 2.5 s after the fracture
    n_total = n_break + n_after
    decay = 1.6 if RATE_HZ == 10 else 16.0 / RATE_HZ  # of the unloaded cell's force, per sample
    temp = p["t0"]
    for i in range(n_total):
        t = i / RATE_HZ
        d = SPEED_MM_S * t + rnd.gauss(0.0, 0.0015)
        if i <= n_break:
            f = force_at(max(d, 0.0), p) + rnd.gauss(0.0, 0.025)
        else:  # after the fracture only the noise of the unloaded cell is left
            f = max(0.0, force_at(db, p) * math.exp(-(i - n_break) * decay)) + rnd.gauss(0.0, 0.02)
        # The air warms slowly near the machine; the specimen's heat reaches the probe at the end.
        temp += rnd.gauss(0.0, 0.01) + 0.0004
        heat = 0.9 * math.exp(-((d - p["dm"] - 3.0) / 3.0) ** 2) if i <= n_break + n_after else 0.0
        rows.append((i + 1, t, f, max(d, 0.0), temp + heat))
    return rows


def plate(p):
    note = p["note"]
    rows = [
        ["Prova:", p["prova"], "Data prova:", p["data"], "Macchina:", "Galvani UTM 250"],
        ["Operatore:", p["operatore"], "Ora inizio:", p["ora"], "Cella di carico:", "CL 250 kN n. 18822"],
        ["Provino:", p["provino"], "Diametro nominale:", "12 mm", "Estensimetro:", "non usato"],
        ["Materiale:", "Acciaio B450C, barra nervata", "Lunghezza utile:", "200,0 mm",
         "Velocità di prova:", "6,0 mm/min"],
        ["Cliente:", "Edilponte S.r.l.", "Sezione:", "113,10 mm²", "Norma:", "UNI EN ISO 6892-1"],
        ["Note:", note[0], "Umidità relativa:", p["umidita"], "Frequenza:", f"{RATE_HZ} Hz"],
    ]
    for line in note[1:]:
        rows.append(["", line, "", "", "", ""])
    # Channel legends in columns 6 and 7, one per plate row from the top.
    for i, (name, legend) in enumerate(LEGENDS):
        rows[i] += [name, legend]
    width = max(len(r) for r in rows)
    return [r + [""] * (width - len(r)) for r in rows]


def write_test(folder, p):
    lines = []
    plate_rows = plate(p)
    lines.append(str(len(plate_rows) + 3))  # plate rows, one empty line, then the header
    lines += ["\t".join(r) for r in plate_rows]
    lines.append("")
    lines.append("\t".join(["N.", "Tempo", "Forza", "Spostamento", "Temperatura"]))
    lines.append("\t".join(["", "s", "kN", "mm", "°C"]))
    lines.append("-" * 40)
    for n, t, f, d, temp in samples(p):
        lines.append("\t".join([str(n), comma(t, 1 if RATE_HZ <= 10 else 3), comma(f, 3), comma(d, 3), comma(temp, 2)]))
    data = ("\r\n".join(lines) + "\r\n").encode("cp1252")
    with open(os.path.join(folder, p["file"]), "wb") as out:
        out.write(data)
    return len(lines)


def main():
    global RATE_HZ
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "--rate":
        RATE_HZ = int(args[1])
        args = args[2:]
    folder = args[0] if args else os.path.join(here, "..", "resources", "demo")
    os.makedirs(folder, exist_ok=True)
    for p in TESTS:
        count = write_test(folder, p)
        print(f"{p['file']}: {count} lines")


if __name__ == "__main__":
    main()
