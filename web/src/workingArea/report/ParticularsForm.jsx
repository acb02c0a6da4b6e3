import { useState } from 'react';
import Card from '../../ui/Card.jsx';
import { TextField } from '../../ui/Field.jsx';
import { FIRM_FIELDS, listFromText, textFromList } from './particulars.js';

const COMPANY_FIELDS = [
  { key: 'companyNo', label: 'Company registration no.', placeholder: 'e.g. 201901012345 (1234567-A)' },
  { key: 'incorporatedUnder', label: 'Incorporated under', placeholder: 'Companies Act 2016' },
  { key: 'directors', label: 'Directors (comma-separated)', placeholder: 'e.g. Ahmad bin Ismail, Chong Mei Ling', list: true },
  { key: 'fmDirector', label: 'Director responsible for financial management', placeholder: 'For the statutory declaration' },
  { key: 'principalActivities', label: 'Principal activities', placeholder: 'e.g. wholesale trading of hardware' },
  { key: 'registeredOffice', label: 'Registered office', placeholder: 'e.g. No. 12, Jalan Ampang, 50450 Kuala Lumpur', list: true },
  {
    key: 'principalPlace',
    label: 'Principal place of business',
    placeholder: 'e.g. No. 12, Jalan Ampang, 50450 Kuala Lumpur',
    list: true,
  },
  { key: 'place', label: 'Place of signing', placeholder: 'e.g. Kuala Lumpur' },
  { key: 'commissionerOfOaths', label: 'Commissioner of Oaths', placeholder: 'For the statutory declaration' },
  { key: 'auditFee', label: 'Auditors’ remuneration (RM)', placeholder: 'e.g. 6,000' },
];

// A list typed as comma-separated text. The text stays as typed while the
// field is used (so "Ahmad, " can go on to a second name); the list it
// makes is what is kept.
function ListField({ label, placeholder, list, onChange }) {
  const [text, setText] = useState(() => textFromList(list));
  return (
    <TextField
      label={label}
      placeholder={placeholder}
      value={text}
      onChange={(event) => {
        setText(event.target.value);
        onChange(listFromText(event.target.value));
      }}
      onBlur={() => setText(textFromList(list))}
    />
  );
}

export default function ParticularsForm({ firm, particulars, onFirmChange, onParticularsChange }) {
  return (
    <Card title="Firm & company particulars">
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        {FIRM_FIELDS.map((field) => (
          <TextField
            key={field.key}
            label={field.label}
            placeholder={field.placeholder}
            value={firm[field.key] ?? ''}
            onChange={(event) => onFirmChange({ ...firm, [field.key]: event.target.value })}
          />
        ))}
      </div>
      <div className="mt-4 grid grid-cols-1 gap-3 border-t border-slate-100 pt-4 md:grid-cols-2">
        {COMPANY_FIELDS.map((field) =>
          field.list ? (
            <ListField
              key={field.key}
              label={field.label}
              placeholder={field.placeholder}
              list={particulars[field.key]}
              onChange={(list) => onParticularsChange({ ...particulars, [field.key]: list })}
            />
          ) : (
            <TextField
              key={field.key}
              label={field.label}
              placeholder={field.placeholder}
              value={particulars[field.key] ?? ''}
              onChange={(event) => onParticularsChange({ ...particulars, [field.key]: event.target.value })}
            />
          ),
        )}
      </div>
    </Card>
  );
}
