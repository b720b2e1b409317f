// The maker's signature and stamp, drawn here so that they need no image file.

export function SignatureEditeur() {
  return (
    <svg
      className="korvel-apropos-signature"
      viewBox="0 0 160 60"
      role="img"
      aria-label="Signature de l'éditeur"
    >
      <path
        d="M8 42c10-18 22-30 28-26s-8 30-4 32 14-26 22-26-4 22 2 22 12-16 18-16-2 14 4 14 10-10 16-12c6-2 4 10 10 8s8-8 14-10 10 2 16 0"
        fill="none"
        stroke="#1d3f91"
        strokeWidth="2.4"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
      <path d="M30 52c30-4 70-6 110-8" fill="none" stroke="#1d3f91" strokeWidth="1.6" strokeLinecap="round" />
    </svg>
  );
}

export function CachetEditeur() {
  return (
    <svg className="korvel-apropos-cachet" viewBox="0 0 100 100" role="img" aria-label="Cachet de l'éditeur">
      <defs>
        <path id="korvel-cachet-arc" d="M50 50m-36 0a36 36 0 1 1 72 0a36 36 0 1 1-72 0" />
      </defs>
      <g fill="none" stroke="#b42318" opacity="0.85">
        <circle cx="50" cy="50" r="46" strokeWidth="3" />
        <circle cx="50" cy="50" r="27" strokeWidth="1.5" />
      </g>
      <text fill="#b42318" fontSize="9" fontWeight="700" letterSpacing="1.2" opacity="0.85">
        <textPath href="#korvel-cachet-arc">· ÉDITEUR OFFICIEL · HORS LIGNE</textPath>
      </text>
      <text x="50" y="54" textAnchor="middle" fill="#b42318" fontSize="12" fontWeight="800" opacity="0.85">
        KORVEL
      </text>
    </svg>
  );
}
