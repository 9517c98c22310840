// Renders every label (^XA ... ^XZ) of a ZPL file to PNG.
//   node render.mjs LABELS.zpl OUT_DIR WIDTH_MM HEIGHT_MM DPMM
// Writes OUT_DIR/label-1.png, label-2.png, ... and prints how many labels it wrote.
import { ready } from "zpl-renderer-js";
import fs from "node:fs";
import path from "node:path";

const [input, outDir, width, height, dpmm] = process.argv.slice(2);
if (!input || !outDir || !width || !height || !dpmm) {
  console.error("usage: node render.mjs LABELS.zpl OUT_DIR WIDTH_MM HEIGHT_MM DPMM");
  process.exit(2);
}
const { api } = await ready;
// Printers take the bytes as sent; the labels are UTF-8 (^CI28).
const zpl = fs.readFileSync(input, "utf8");
const pngs = await api.zplToBase64MultipleAsync(zpl, Number(width), Number(height), Number(dpmm));
fs.mkdirSync(outDir, { recursive: true });
pngs.forEach((png, i) => fs.writeFileSync(path.join(outDir, `label-${i + 1}.png`), Buffer.from(png, "base64")));
console.log(pngs.length);
