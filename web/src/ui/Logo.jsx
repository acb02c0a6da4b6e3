// The product logo, served beside the page (a relative path, so it also loads
// from the custom scheme and from disk).
export const LOGO_URL = `${import.meta.env.BASE_URL}orvelline-logo.svg`;

export default function Logo({ className = '' }) {
  return <img src={LOGO_URL} alt="Orvelline" className={className} />;
}
