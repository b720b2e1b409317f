// The issuer of training certificates: the application's maker, with its own logo, signature and
// stamp drawn as SVG so that the PDF and the on-screen sheet need no picture file.

import { EDITEUR } from '../../catalogue';

const LOGO_SVG = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 116 32">
<rect x="1" y="1" width="30" height="30" rx="8" fill="#0F2A5C"/>
<path d="M10.5 8.5v15" stroke="#FFFFFF" stroke-width="3.4" stroke-linecap="round"/>
<path d="M21.5 8.5 13.8 16l7.7 7.5" fill="none" stroke="#FFFFFF" stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round"/>
<circle cx="24.2" cy="16" r="2.3" fill="#F2B233"/>
<g fill="none" stroke="#0F2A5C" stroke-width="3" stroke-linecap="round" stroke-linejoin="round">
<path d="M39 9v14M48 9l-7 7 7 7"/>
<ellipse cx="57.5" cy="16" rx="5.2" ry="7"/>
<path d="M67.5 23V9h4.3a3.9 3.9 0 0 1 0 7.8h-4.3M71.6 16.8 75.6 23"/>
<path d="M79 9l5 14 5-14"/>
<path d="M100 9h-7.5v14h7.5M92.5 16h6"/>
<path d="M104.5 9v14h7"/>
</g>
</svg>`;

const SIGNATURE_SVG = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 150 84">
<path d="M6 60C18 24 32 6 40 14S30 58 24 70C38 46 50 30 57 34S52 58 59 58S70 40 76 40S75 55 81 55S91 42 97 42S99 53 105 53S119 40 127 35S140 31 145 26" fill="none" stroke="#1D3F91" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M12 74C48 64 98 61 146 58" fill="none" stroke="#1D3F91" stroke-width="1.6" stroke-linecap="round"/>
<path d="M30 36C44 31 58 30 70 31" fill="none" stroke="#1D3F91" stroke-width="1.2" stroke-linecap="round"/>
<circle cx="112" cy="30" r="1.6" fill="#1D3F91"/>
</svg>`;

const STAMP_SVG = `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 100">
<defs><path id="arc" d="M50 50m-35 0a35 35 0 1 1 70 0a35 35 0 1 1-70 0"/></defs>
<g fill="none" stroke="#B42318" stroke-opacity="0.85">
<circle cx="50" cy="50" r="46" stroke-width="3"/>
<circle cx="50" cy="50" r="41" stroke-width="1"/>
<circle cx="50" cy="50" r="26" stroke-width="1.4"/>
</g>
<text fill="#B42318" fill-opacity="0.85" font-family="Roboto" font-size="8.6" font-weight="bold" letter-spacing="1.1"><textPath xlink:href="#arc" href="#arc">CENTRE DE FORMATION · ÉDITEUR OFFICIEL ·</textPath></text>
<text x="50" y="49" text-anchor="middle" fill="#B42318" fill-opacity="0.85" font-family="Roboto" font-size="11" font-weight="bold">KORVEL</text>
<text x="50" y="60" text-anchor="middle" fill="#B42318" fill-opacity="0.85" font-family="Roboto" font-size="6.5">CERTIFIÉ</text>
</svg>`;

export const ISSUER = {
  marque: EDITEUR.nom,
  slogan: EDITEUR.slogan,
  telephone: EDITEUR.telephoneSupport,
  signataireTitre: EDITEUR.signataireTitre,
  signataireNom: EDITEUR.signataireNom,
  logoSvg: LOGO_SVG,
  signatureSvg: SIGNATURE_SVG,
  cachetSvg: STAMP_SVG,
} as const;

/** An SVG as an image address, for the on-screen sheet. */
export function svgDataUrl(svg: string): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}
